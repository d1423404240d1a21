# Helper: adds each named sub-folder of the current folder; a missing one stops the configure step,
# so a folder lost from the tree is never skipped without a word.
function(kvd_add_folders)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "Folder ${CMAKE_CURRENT_SOURCE_DIR}/${dir} (or its CMakeLists.txt) is missing")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()
