-- Thorns: the vine drains its victim; a fifth of what it deals mends the caster.
function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage)
    EffectOverTime(source, source, 1, damage * 0.2, 0.1, 1)
end
