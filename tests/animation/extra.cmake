# The walk test draws through the plug-in loaded by the factory.
add_dependencies(${target} Fresco)
