# Runs first in `cmake --install`: checks the prefix and notes which of the
# folders the install writes to exist already, so that install_end.cmake can
# list the ones this install made (the uninstall removes those when empty).
# In: vm_destinations, the install's folders relative to the prefix.
cmake_policy(PUSH)
cmake_policy(VERSION 3.22)   # install scripts start with old policies
# A prefix that cannot be installed to as named is refused before anything is
# written. CMake keeps lists in strings separated by ";" and takes "\" for a
# path separator, so a prefix holding either would be split or changed on its
# way through the install rules (and the manifest would go missing).
set(vm_refusal "")
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  set(vm_refusal "The install prefix must be an absolute path: ${CMAKE_INSTALL_PREFIX}")
elseif(CMAKE_INSTALL_PREFIX MATCHES "[\n\r\t]")
  set(vm_refusal "The install prefix holds a line break or a tab, which a desktop entry cannot name")
elseif(CMAKE_INSTALL_PREFIX MATCHES "[;\\]")
  set(vm_refusal "The install prefix holds a \";\" or a \"\\\", which CMake cannot install to: ${CMAKE_INSTALL_PREFIX}")
endif()
if(vm_refusal)
  cmake_policy(POP)
  message(FATAL_ERROR "${vm_refusal}")
endif()
set(vm_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(vm_dir_candidates ".")
foreach(d ${vm_destinations})
  if(IS_ABSOLUTE "${d}")
    continue()              # a folder set outside the prefix is not ours to list
  endif()
  while(NOT d STREQUAL "")
    list(APPEND vm_dir_candidates "${d}")
    get_filename_component(d "${d}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES vm_dir_candidates)
set(vm_dirs_before "")
foreach(d ${vm_dir_candidates})
  if(IS_DIRECTORY "${vm_root}/${d}")
    list(APPEND vm_dirs_before "${d}")
  endif()
endforeach()
cmake_policy(POP)
