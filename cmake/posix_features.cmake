# What a POSIX system offers beyond POSIX.1-2008 for replacing NAME.ASM,
# found by compiling a use of each; src/io/os_file_place.cpp,
# os_output_file.cpp and os_file_attributes.cpp take the best form the
# system has and the plain POSIX one otherwise.  VARNO_PORTABLE_POSIX=ON
# takes the plain forms on any system, so that what another system builds
# is built and tested here too.  Extended attributes have no plain form but
# none, which would drop an access list that the system keeps: the system's
# calls for them are taken wherever they are found.
include(CheckCXXSourceCompiles)

set(varno_posix_features
  VARNO_HAVE_O_PATH
  VARNO_HAVE_PROC_SELF_FD
  VARNO_HAVE_F_GETPATH
  VARNO_HAVE_STATX_MOUNT_ROOT
  VARNO_HAVE_STATX_APPEND
  VARNO_HAVE_ST_FLAGS
  VARNO_HAVE_RENAME_EXCHANGE
  VARNO_HAVE_LINUX_XATTR
  VARNO_HAVE_GETRANDOM
)

function(varno_check_feature name code)
  check_cxx_source_compiles("${code}\nint main() { return probe(); }" ${name})
endfunction()

function(varno_find_posix_features)
  if(VARNO_PORTABLE_POSIX)
    message(STATUS "VARNO_PORTABLE_POSIX: the plain POSIX.1-2008 forms, and the system's extended-attribute calls")
  endif()
  varno_check_feature(VARNO_HAVE_O_PATH
    "#include <fcntl.h>\nint probe() { return open(\".\", O_PATH | O_DIRECTORY); }")
  # The record Linux keeps of every open descriptor.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(VARNO_HAVE_PROC_SELF_FD 1 CACHE INTERNAL "")
  endif()
  varno_check_feature(VARNO_HAVE_F_GETPATH
    "#include <fcntl.h>\n#include <limits.h>\nint probe() { char p[PATH_MAX]; return fcntl(0, F_GETPATH, p); }")
  varno_check_feature(VARNO_HAVE_STATX_MOUNT_ROOT
    "#include <fcntl.h>\n#include <sys/stat.h>\nint probe() { struct statx x; return statx(0, \"\", AT_EMPTY_PATH, 0, &x) + int(STATX_ATTR_MOUNT_ROOT); }")
  varno_check_feature(VARNO_HAVE_STATX_APPEND
    "#include <fcntl.h>\n#include <sys/stat.h>\nint probe() { struct statx x; return statx(0, \"\", AT_EMPTY_PATH, 0, &x) + int(STATX_ATTR_APPEND); }")
  varno_check_feature(VARNO_HAVE_ST_FLAGS
    "#include <sys/stat.h>\nint probe() { struct stat s; fstat(0, &s); return int(s.st_flags & (UF_APPEND | SF_APPEND)); }")
  varno_check_feature(VARNO_HAVE_RENAME_EXCHANGE
    "#include <cstdio>\n#include <fcntl.h>\nint probe() { return renameat2(AT_FDCWD, \"a\", AT_FDCWD, \"b\", RENAME_EXCHANGE); }")
  varno_check_feature(VARNO_HAVE_LINUX_XATTR
    "#include <sys/xattr.h>\nint probe() { char v[1]; return int(flistxattr(0, v, 1) + fgetxattr(0, \"user.a\", v, 1) + fsetxattr(0, \"user.a\", v, 1, 0) + fremovexattr(0, \"user.a\")); }")
  varno_check_feature(VARNO_HAVE_GETRANDOM
    "#include <sys/random.h>\nint probe() { char b[8]; return int(getrandom(b, sizeof b, GRND_NONBLOCK)); }")
endfunction()

# Gives `target` a definition, 1 or 0, of every feature.
function(varno_use_posix_features target)
  varno_find_posix_features()
  foreach(feature IN LISTS varno_posix_features)
    if(${feature} AND (feature STREQUAL "VARNO_HAVE_LINUX_XATTR" OR NOT VARNO_PORTABLE_POSIX))
      target_compile_definitions(${target} PRIVATE ${feature}=1)
    else()
      target_compile_definitions(${target} PRIVATE ${feature}=0)
    endif()
  endforeach()
endfunction()
