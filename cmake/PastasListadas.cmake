# arvalis_exigir_pastas_listadas(<raiz> <pastas> <profundidade>): stops the configure step when a folder
# under <raiz> (down to <profundidade> levels) has a CMakeLists.txt but is not in the list <pastas>
# (paths relative to <raiz>). Folders are added by name only; this check makes a forgotten one loud.
function(arvalis_exigir_pastas_listadas raiz pastas profundidade)
  set(padroes ${raiz}/*/CMakeLists.txt)
  if(profundidade GREATER 1)
    list(APPEND padroes ${raiz}/*/*/CMakeLists.txt)
  endif()
  file(GLOB arquivos RELATIVE ${raiz} ${padroes})
  foreach(arquivo ${arquivos})
    get_filename_component(pasta ${arquivo} DIRECTORY)
    # Folders of a folder that is listed belong to it (its own CMakeLists.txt adds them or not).
    set(coberta FALSE)
    foreach(listada ${pastas})
      if(pasta STREQUAL listada OR pasta MATCHES "^${listada}/")
        set(coberta TRUE)
      endif()
    endforeach()
    if(NOT coberta)
      message(FATAL_ERROR "${raiz}/${pasta} tem um CMakeLists.txt mas não está listada em "
                          "${raiz}/CMakeLists.txt: acrescente-a à lista.")
    endif()
  endforeach()
endfunction()
