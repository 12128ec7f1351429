# Every outside library, found once. Installed by scripts/setup.sh.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The pixel hit test reads the alpha of PNG images with it.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
# The stand-in update server and the HTTP tests serve on loopback with it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The stand-in share service draws the invitation QR codes with it.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(fw_asio INTERFACE)
target_include_directories(fw_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(fw_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(fw_asio INTERFACE Threads::Threads)

find_path(UTFCPP_INCLUDE_DIR utf8.h PATH_SUFFIXES utf8cpp REQUIRED)
add_library(fw_utfcpp INTERFACE)
target_include_directories(fw_utfcpp SYSTEM INTERFACE ${UTFCPP_INCLUDE_DIR})

if(FW_BUILD_DESKTOP)
  find_package(SDL2 QUIET)
  pkg_check_modules(SDL2_TTF QUIET IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(SDL2_IMAGE QUIET IMPORTED_TARGET SDL2_image)
  pkg_check_modules(SDL2_MIXER QUIET IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(PIXMAN QUIET IMPORTED_TARGET pixman-1)
  if(NOT (SDL2_FOUND AND SDL2_TTF_FOUND AND SDL2_IMAGE_FOUND AND SDL2_MIXER_FOUND AND PIXMAN_FOUND))
    message(WARNING "SDL2 or pixman libraries not found: building without the desktop host")
    set(FW_BUILD_DESKTOP OFF)
  endif()
endif()

if(FW_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(FW_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
