-- War Cry: the shout steels the caster and every ally it reaches, and wounds no one.
function Life(caster, charge)
    EffectOverTime(caster, caster, 1, 5.0, 1.0, 3)
end

function Damage(damage, target, source, kind, mask, charge)
    EffectOverTime(source, target, 1, 5.0, 1.0, 3)
end
