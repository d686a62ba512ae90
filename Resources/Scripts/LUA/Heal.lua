-- Heal: every ally the light reaches mends over five seconds; the stronger the
-- charge, the more it mends. The light deals no damage.
function Damage(damage, target, source, kind, mask, charge)
    EffectOverTime(source, target, 1, 4.0 * charge, 1.0, 5)
end
