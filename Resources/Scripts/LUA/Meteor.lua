-- Meteor: a burst of fire marks the caster's spot, then the rock lands on everyone near.
function Entry(caster)
    local x, z = GetPosition(caster)
    if x then
        SpawnParticleEffect(x, 0.0, z, 1.5, 65535, "fire_element.eft")
    end
end

function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage)
end

function Exit(caster)
    local x, z = GetPosition(caster)
    if x then
        SpawnParticleEffect(x, 0.0, z, 0.5, caster, "HitFlare.eft")
    end
end
