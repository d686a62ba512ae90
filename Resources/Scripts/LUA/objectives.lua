-- The objectives of a level. The level start runs this file on a state without the
-- objective functions and only then registers them and calls main or main_random;
-- every objective also runs the file in a state of its own for its callbacks. So
-- the top level only defines functions.

-- Each objective's state counts its own events.
function ObjectiveProgress()
    progressCount = (progressCount or 0) + 1
end

function ObjectiveComplete()
    completeCount = (completeCount or 0) + 1
end

function ObjectiveFail()
    failCount = (failCount or 0) + 1
end

-- A refused CreateObjective (no character in the slot) leaves nothing current, so
-- the calls after it change nothing.
function Describe(text)
    SetDescription(text)
    RegisterProgressCallback("ObjectiveProgress")
    RegisterCompleteCallback("ObjectiveComplete")
    RegisterFailCallback("ObjectiveFail")
    UpdateObjective()
end

function AddKillObjective(player, entityType, count)
    CreateObjective(player, 1, entityType, count) -- 1: kill
    Describe(string.format("Kill %d %ss", count, entityType))
end

function AddExploreObjective(player, count)
    CreateObjective(player, 2, count) -- 2: explore
    Describe(string.format("Find %d hidden places", count))
end

-- Dungeon level 1.
function main()
    for player = 0, 3 do
        AddKillObjective(player, "Zombie", 5)
        AddKillObjective(player, "Ooze", 3)
        AddExploreObjective(player, 1)
    end
end

-- Later levels: triggers is the number of trigger tiles, typeA and typeB the names
-- of the level's two spawn types.
function main_random(triggers, typeA, typeB)
    for player = 0, 3 do
        if triggers > 0 then
            AddExploreObjective(player, RandomNumber(1, triggers))
        end
        AddKillObjective(player, typeA, RandomNumber(5, 15))
        AddKillObjective(player, typeB, RandomNumber(3, 10))
    end
end
