# Every library comes from a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 REQUIRED)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
if(ARMYBASE_BENCH)
  find_package(benchmark REQUIRED)
endif()

add_library(ab_bullet INTERFACE)
target_link_libraries(ab_bullet INTERFACE PkgConfig::BULLET)

# Recast/Detour ship neither a CMake config nor a pkg-config file on Debian.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(ab_recast INTERFACE)
target_include_directories(ab_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(ab_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# stb is header-only under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
add_library(ab_stb INTERFACE)
target_include_directories(ab_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
