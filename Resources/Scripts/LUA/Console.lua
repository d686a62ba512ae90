-- Helpers for the in-game console. Every line typed there runs in lower case, so the
-- names here are lower case too. The console works without this file.

commands = {
    "createentity(x, z, config [, count [, level]])",
    "createboss(x, z, config [, count [, level]])",
    "spawnon(config [, count [, level [, player]]])",
    "spawnpet(player, config)",
    "killentity(id)",
    "getposition(id)",
    "getdistance(x1, z1, x2, z2)",
    "getenthealth(id)",
    "giveitem(player, kind, ...)",
    "godmode([player])",
    "nextlevel([levels])",
    "die([player])",
    "writestring(text)",
}

function help()
    for i = 1, table.getn(commands) do
        writestring(commands[i])
    end
end

-- The distance itself, where getdistance gives its square.
function distance(x1, z1, x2, z2)
    return math.sqrt(getdistance(x1, z1, x2, z2))
end

function health(id)
    local value = getenthealth(id)
    if value == nil then
        writestring("No entity with id " .. id)
    else
        writestring("Entity " .. id .. " has " .. value .. " health")
    end
end

function godall()
    for player = 0, 3 do
        godmode(player)
    end
end
