-- Heal: every ally the light reaches mends over five seconds instead of taking a hit.
function Damage(damage, target, source, kind, mask, charge)
    EffectOverTime(source, target, 1, damage / 5, 1.0, 5)
end
