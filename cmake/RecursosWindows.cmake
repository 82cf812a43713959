# lp_recursos_windows(TARGET "Description"): a Windows program's version resource (the project's
# version), icon and manifest, compiled by the resource compiler of the toolchain. Elsewhere it
# does nothing.
function(lp_recursos_windows alvo descricao)
    if(NOT WIN32)
        return()
    endif()
    set(LP_PROGRAMA "${alvo}")
    set(LP_DESCRICAO "${descricao}")
    set(LP_ICONE "${PROJECT_SOURCE_DIR}/recursos/windows/liberapedidos.ico")
    set(pasta "${CMAKE_CURRENT_BINARY_DIR}/recursos-${alvo}")
    set(LP_MANIFESTO "${pasta}/${alvo}.manifest")
    configure_file("${PROJECT_SOURCE_DIR}/recursos/windows/programa.manifest.in" "${LP_MANIFESTO}"
                   @ONLY)
    configure_file("${PROJECT_SOURCE_DIR}/recursos/windows/programa.rc.in" "${pasta}/${alvo}.rc"
                   @ONLY)
    target_sources(${alvo} PRIVATE "${pasta}/${alvo}.rc")
    # The resource compiler does not see that the icon or the manifest changed.
    set_property(SOURCE "${pasta}/${alvo}.rc" APPEND PROPERTY OBJECT_DEPENDS "${LP_ICONE}"
                 "${LP_MANIFESTO}")
endfunction()
