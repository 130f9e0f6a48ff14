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
