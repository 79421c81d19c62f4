# Settings of the browser build (emcmake cmake, from tools/web.sh).
set(AISLE_WITH_TESTS OFF CACHE BOOL "" FORCE)
set(AISLE_WITH_BENCH OFF CACHE BOOL "" FORCE)
set(AISLE_SQLITE_SOURCE "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h (tools/web.sh setup fetches it)")
if(NOT EXISTS "${AISLE_SQLITE_SOURCE}/sqlite3.c")
  message(FATAL_ERROR "AISLE_SQLITE_SOURCE must name a folder with sqlite3.c: run tools/web.sh setup")
endif()
add_library(aisle_sqlite3 STATIC ${AISLE_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(aisle_sqlite3 SYSTEM PUBLIC ${AISLE_SQLITE_SOURCE})
# One thread, no loadable extensions; WAL needs shared memory, which a single process has.
target_compile_definitions(aisle_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(aisle_sqlite3 PRIVATE -w)
# glm and nlohmann-json are header-only: Debian's copies, without the rest of /usr/include.
set(AISLE_WEB_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${AISLE_WEB_HEADERS})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${AISLE_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${AISLE_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${AISLE_WEB_HEADERS})
# Coroutines hand over with tail calls; no exceptions are caught across the page's callbacks,
# but the game's own catch blocks need them.
add_compile_options(-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fexceptions)
