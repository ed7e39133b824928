# The browser build (scripts/web.sh configures it with emscripten's emcmake):
# the libraries built by scripts/web-libs.sh, the kit's browser files, the
# CP932 literals, and the page in build-web/.
if(NOT GRELVANE_WEB_LIBS OR NOT EXISTS "${GRELVANE_WEB_LIBS}/lib/libSDL2.a")
  message(FATAL_ERROR "GRELVANE_WEB_LIBS must name the libraries scripts/web-libs.sh built")
endif()
set(GRELVANE_TESTS OFF)
set(WEB_DIR ${CMAKE_SOURCE_DIR}/dist/web)

# Clang compiles literals to UTF-8 only: the sources are compiled as copies
# whose literals spell the CP932 bytes (tools/cp932_literals.py), so the game
# holds the same bytes as GCC's -fexec-charset=CP932 gives it.
list(REMOVE_ITEM GRELVANE_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)

# The libraries by path: named as -lSDL2 and the like, emscripten would take
# them for its own downloadable ports.
set(WEB_LIB ${GRELVANE_WEB_LIBS}/lib)
add_library(web_libraries INTERFACE)
target_include_directories(web_libraries SYSTEM INTERFACE
  ${GRELVANE_WEB_LIBS}/include ${GRELVANE_WEB_LIBS}/include/SDL2)
target_link_libraries(web_libraries INTERFACE
  ${WEB_LIB}/libSDL2_ttf.a ${WEB_LIB}/libharfbuzz.a ${WEB_LIB}/libfreetype.a
  ${WEB_LIB}/libSDL2_mixer.a ${WEB_LIB}/libSDL2_image.a ${WEB_LIB}/libSDL2.a
  ${WEB_LIB}/libvorbisfile.a ${WEB_LIB}/libvorbis.a ${WEB_LIB}/libogg.a ${WEB_LIB}/libjpeg.a)
# The names the rest of the build links against on the desktop.
foreach(name SDL2 VORBISFILE JPEG)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_LINK_LIBRARIES web_libraries)
endforeach()

# The kit's browser files (kit/web/): the system's files, heap and fonts as
# every system has them, and three that stand in for the desktop's, since the
# page runs the frames (frames.cpp), a frame cannot sleep (clock.cpp) and the
# page asks the player (message_box.cpp).
set(KIT_SYSTEM_COMMON_SOURCES kit/web/files.cpp kit/web/frames.cpp)
set(KIT_SYSTEM_SDL_SOURCES kit/web/memory.cpp kit/web/fonts.cpp kit/web/clock.cpp kit/web/message_box.cpp)
set(KIT_SYSTEM_REPLACES kit/common/frames.cpp kit/sdl/clock.cpp kit/sdl/message_box.cpp)

# Every source of a list as its copy with CP932 literals.
function(platform_sources var)
  set(out)
  foreach(source ${${var}})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_SOURCE_DIR}/${source})
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(copy ${CMAKE_BINARY_DIR}/cp932/${relative})
    add_custom_command(
      OUTPUT ${copy}
      COMMAND /usr/bin/python3 -B ${CMAKE_SOURCE_DIR}/tools/cp932_literals.py ${source} ${copy}
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/tools/cp932_literals.py
      VERBATIM)
    list(APPEND out ${copy})
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# The page: the program as grelvane.js and grelvane.wasm, the data (and the
# fonts, cut to the characters the game shows) as grelvane.data, our own page
# and its script beside them.
function(web_page)
  set(fonts ${CMAKE_BINARY_DIR}/fonts)
  add_custom_command(
    OUTPUT ${fonts}/.stamp
    COMMAND /usr/bin/python3 -B ${CMAKE_SOURCE_DIR}/tools/cut_fonts.py --out ${fonts}
            --data ${GRELVANE_DATA_DIR}/dat --sources ${GAME_SOURCES_AS_WRITTEN}
    COMMAND ${CMAKE_COMMAND} -E touch ${fonts}/.stamp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/cut_fonts.py ${GAME_SOURCES_AS_WRITTEN} ${GRELVANE_DATA_DIR}/dat/.stamp
    COMMENT "Cutting the fonts to the characters the game shows"
    VERBATIM)
  add_custom_target(web_fonts DEPENDS ${fonts}/.stamp)

  set_target_properties(grelvane PROPERTIES SUFFIX ".js")
  add_dependencies(grelvane web_fonts)
  set_property(TARGET grelvane APPEND PROPERTY LINK_DEPENDS ${GRELVANE_DATA_DIR}/dat/.stamp ${fonts}/.stamp
              )
  target_link_options(grelvane PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sMAXIMUM_MEMORY=2GB
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain','ccall','addRunDependency','removeRunDependency']"
    # SDL's sound calls these without asking the linker for them.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library_funcs.json
    "SHELL:--preload-file ${GRELVANE_DATA_DIR}/dat@/dat" "SHELL:--exclude-file *.stamp"
    "SHELL:--preload-file ${fonts}@/fonts")

  set(page_files index.html page.js page.css)
  set(copies)
  foreach(file ${page_files})
    add_custom_command(
      OUTPUT ${CMAKE_BINARY_DIR}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${WEB_DIR}/${file} ${CMAKE_BINARY_DIR}/${file}
      DEPENDS ${WEB_DIR}/${file})
    list(APPEND copies ${CMAKE_BINARY_DIR}/${file})
  endforeach()
  add_custom_target(web_page ALL DEPENDS grelvane ${copies})
endfunction()
