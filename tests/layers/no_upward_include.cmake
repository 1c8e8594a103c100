# cmake -DROOT=<source dir> -P no_upward_include.cmake
# platform/ and tools/ sit below every other layer: none of their sources (their
# own tests aside, which drive whole flows) includes a header of core/, report/,
# cli/, ui/, app/ or res/. Prints each such line and fails.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h.in
     ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
set(found "")
foreach(source ${sources})
  if(source MATCHES "/tests/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](core|report|cli|ui|app|res)/")
  foreach(line ${lines})
    string(APPEND found "${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "includes from a higher layer:\n${found}")
endif()
