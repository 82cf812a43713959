# A Windows build with MinGW-w64 links libpq through a delay-load import library. The database
# layer calls libpq only on a session that Qt's PostgreSQL driver opened, and the Windows package
# has no such driver: with the calls bound at their first use, the programs start without
# libpq.dll, and the package leaves it out. (A site that adds Qt's PostgreSQL driver puts
# libpq.dll beside it, where the first call finds it.)
function(lp_libpq_atrasada)
    if(NOT WIN32 OR MSVC OR NOT TARGET PostgreSQL::PostgreSQL)
        return()
    endif()
    find_file(LP_LIBPQ_DLL libpq.dll PATH_SUFFIXES bin lib)
    if(NOT LP_LIBPQ_DLL)
        message(STATUS "libpq.dll not found: libpq linked as usual, loaded at start")
        return()
    endif()
    find_program(LP_DLLTOOL NAMES ${CMAKE_DLLTOOL} x86_64-w64-mingw32-dlltool REQUIRED)
    find_program(LP_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump REQUIRED)
    set(pasta "${CMAKE_BINARY_DIR}/libpq-atrasada")
    file(MAKE_DIRECTORY "${pasta}")
    # The names libpq.dll exports, from its export table.
    execute_process(COMMAND "${LP_OBJDUMP}" -p "${LP_LIBPQ_DLL}" OUTPUT_VARIABLE cabecalhos
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_]*" exportados "${cabecalhos}")
    set(definicao "LIBRARY libpq.dll\nEXPORTS\n")
    foreach(exportado ${exportados})
        string(REGEX REPLACE "^.*\\] " "" nome "${exportado}")
        string(APPEND definicao "    ${nome}\n")
    endforeach()
    file(WRITE "${pasta}/libpq.def" "${definicao}")
    execute_process(COMMAND "${LP_DLLTOOL}" --input-def "${pasta}/libpq.def" --dllname libpq.dll
                            --output-delaylib "${pasta}/libpq-atrasada.a"
                    COMMAND_ERROR_IS_FATAL ANY)
    foreach(propriedade IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_DEBUG)
        get_target_property(valor PostgreSQL::PostgreSQL ${propriedade})
        if(valor)
            set_target_properties(PostgreSQL::PostgreSQL PROPERTIES
                                  ${propriedade} "${pasta}/libpq-atrasada.a")
        endif()
    endforeach()
    # The helper that loads the DLL at the first call.
    set_property(TARGET PostgreSQL::PostgreSQL APPEND PROPERTY INTERFACE_LINK_LIBRARIES delayimp)
endfunction()
