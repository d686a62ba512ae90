-- Entangle: the roots bite, and hold fast the nearest creature around the caster.
function Life(caster, charge)
    local held = GetNearbyEnemy(caster, 4.0, 6)
    if held >= 0 then
        ApplyStun(held, 2.0 * charge)
    end
end

function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage)
end
