-- Summon Wolf: the caller's wolf comes at the caller's level. The call hits nothing,
-- so it needs no other hook.
function Entry(caster)
    SpawnPet(caster, "Wolf.cfg", 0)
end
