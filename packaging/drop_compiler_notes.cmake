# Run by CPack on its staged, stripped copy of the program just before packing it: the
# compiler's version notes are of no use to a player, and Debian's own packaging tools leave
# them out too.
execute_process(
    COMMAND ${CPACK_DRAVIK_OBJCOPY} --remove-section=.comment --remove-section=.note
        ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_DRAVIK_PROGRAM}
    COMMAND_ERROR_IS_FATAL ANY)
