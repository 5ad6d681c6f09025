# The toolchain of the browser's build: emscripten's own CMake platform, from
# Debian's emscripten package or from the emscripten named by EMSCRIPTEN_ROOT.
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/Emscripten.cmake
# (scripts/web does this). Its tools need node's Debian module folder,
# NODE_PATH=/usr/share/nodejs, where another node comes first on PATH.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
    set(vrangsti_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
    set(vrangsti_emscripten_root /usr/share/emscripten)
endif()
include(${vrangsti_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
