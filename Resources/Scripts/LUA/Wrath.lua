-- Wrath: the caster blinks to the nearest foe before nature strikes.
function Entry(caster)
    local foe = GetNearbyEnemy(caster, 6.0, 6)
    if foe >= 0 then
        local x, z = GetPosition(foe)
        WarpTo(caster, x, z)
    end
end

function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage)
end
