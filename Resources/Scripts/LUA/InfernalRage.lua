-- Infernal Rage: the boss's fury calls two Zombies to its sides.
function Entry(caster)
    local x, z = GetPosition(caster)
    if x then
        SpawnEnemy(x + 2.0, z, "Zombie.cfg")
        SpawnEnemy(x - 2.0, z, "Zombie.cfg")
        SpawnParticleEffect(x, 1.0, z, 2.0, caster, "fire_element.eft")
    end
end

function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage)
end
