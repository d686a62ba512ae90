-- Swarm: the insects sting once and leave their poison working for two seconds.
function Damage(damage, target, source, kind, mask, charge)
    ApplyDamage(kind, target, source, damage * 0.5)
    EffectOverTime(source, target, 1, -damage * 0.125, 0.5, 4)
end
