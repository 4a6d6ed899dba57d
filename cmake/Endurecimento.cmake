# Debian's hardening flags for the optimised builds (RelWithDebInfo, the package build, and Release, the
# benchmark build): stack protector, _FORTIFY_SOURCE, format checks, full RELRO and immediate binding,
# exactly as dpkg-buildflags gives them with DEB_BUILD_MAINT_OPTIONS=hardening=+all. Its -g, -O and
# path-map flags are left out: the build type decides those. A Debug build gets none (_FORTIFY_SOURCE
# needs optimisation). Without dpkg-buildflags the same set as Debian 12 gives is used.
# -DARVALIS_ENDURECER=OFF leaves them out (a build for a debugger or a sanitizer).
option(ARVALIS_ENDURECER "Opções de endurecimento do Debian nas compilações otimizadas" ON)
function(arvalis_endurecimento)
  if(NOT ARVALIS_ENDURECER)
    return()
  endif()
  set(compilar -fstack-protector-strong -Wformat -Werror=format-security)
  set(preprocessar -Wdate-time -D_FORTIFY_SOURCE=2)
  set(ligar -Wl,-z,relro -Wl,-z,now)
  find_program(ARVALIS_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ARVALIS_DPKG_BUILDFLAGS)
    set(lidas TRUE)
    foreach(tipo CXXFLAGS CPPFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ARVALIS_DPKG_BUILDFLAGS} --get ${tipo}
        OUTPUT_VARIABLE saida OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE erro)
      if(NOT erro EQUAL 0)
        set(lidas FALSE)
      endif()
      separate_arguments(bandeiras UNIX_COMMAND "${saida}")
      list(FILTER bandeiras EXCLUDE REGEX "^-(g[0-9]*|O[0-9sgz]*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
      set(bandeiras_${tipo} ${bandeiras})
    endforeach()
    if(lidas)
      set(compilar ${bandeiras_CXXFLAGS})
      set(preprocessar ${bandeiras_CPPFLAGS})
      set(ligar ${bandeiras_LDFLAGS})
    endif()
  endif()
  set(otimizado "$<NOT:$<CONFIG:Debug>>")
  foreach(bandeira ${preprocessar} ${compilar})
    add_compile_options("$<${otimizado}:${bandeira}>")
  endforeach()
  foreach(bandeira ${ligar})
    add_link_options("$<${otimizado}:${bandeira}>")
  endforeach()
  string(JOIN " " texto ${preprocessar} ${compilar} ${ligar})
  message(STATUS "Endurecimento (fora do Debug): ${texto}")
endfunction()
