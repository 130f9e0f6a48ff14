# The language and the default build type shared by every project here: the
# program itself and the benchmark and fuzz builds that include it.  A
# project that wants another default sets varno_default_build_type first.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

if(NOT varno_default_build_type)
  set(varno_default_build_type Release)
endif()
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE ${varno_default_build_type} CACHE STRING "Build type" FORCE)
endif()

# Link-time optimisation in every optimised build, for every target alike:
# the line loop calls small procedures in several files for every line, and
# the optimiser may inline those calls only when it sees them all.  Set once
# for the whole build, since a program linked without it cannot read the
# libraries compiled with it (clang's objects are then LLVM bitcode).
include(CheckIPOSupported)
check_ipo_supported(RESULT varno_ipo_supported LANGUAGES CXX)
if(varno_ipo_supported)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
endif()
