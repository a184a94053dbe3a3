# The X11 clipboard peer of the Windows programs' tests: Wine hands the
# Windows clipboard to the X server, so a host program owns it there and
# misbehaves. A cross build has no host compiler of its own, so the peer is
# built by this same project configured for the host, and its sources are
# listed once, in clipboard/CMakeLists.txt. Included by each Windows test
# folder that needs it.
#
#   host_x11_clipboard_peer      the target that builds it
#   PW_HOST_X11_CLIPBOARD_PEER   the program's path
include(ExternalProject)

set(host_build ${CMAKE_BINARY_DIR}/host-x11-peer)
set(PW_HOST_X11_CLIPBOARD_PEER ${host_build}/testing/x11_clipboard_peer)
if(NOT TARGET host_x11_clipboard_peer)
  ExternalProject_Add(host_x11_clipboard_peer
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${host_build}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DPW_WERROR=${PW_WERROR} -DPW_BUILD_QT=OFF
               -DPW_BUILD_BENCHMARKS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_build} --target x11_clipboard_peer
    # An edited source of the peer or its library is built again.
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${PW_HOST_X11_CLIPBOARD_PEER})
endif()
