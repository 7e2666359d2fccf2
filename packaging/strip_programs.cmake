# Run by cpack on the staged files before it builds the .deb: every program
# is stripped as Debian wants it, and its debug symbols go to a .debug file
# in the build directory, which the stripped program names (gdb finds it
# there, or beside the program).
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no program staged in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
file(MAKE_DIRECTORY "${CPACK_VAMO_DEBUG_DIRECTORY}")
foreach(program ${programs})
  get_filename_component(name "${program}" NAME)
  set(debug "${CPACK_VAMO_DEBUG_DIRECTORY}/${name}.debug")
  execute_process(COMMAND "${CPACK_VAMO_OBJCOPY}" --only-keep-debug "${program}" "${debug}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${CPACK_VAMO_STRIP}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${CPACK_VAMO_OBJCOPY}" "--add-gnu-debuglink=${debug}" "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
