set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
