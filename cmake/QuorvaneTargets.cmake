# Shared compile settings and the helpers that turn a source folder into a target.

# Flags that every target of the system compiles with. Lock-step determinism needs
# floats computed exactly in the written order: no contraction into fused
# multiply-adds, no fast-math, SSE2 (the x86-64 default).
add_library(qv_flags INTERFACE)
target_compile_options(qv_flags INTERFACE
  -Wall -Wextra
  -ffp-contract=off -fno-fast-math
  $<$<BOOL:${QV_SANITIZE}>:-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer>
  # The sanitizer build links the game into every test program; line tables are all
  # its reports need, and full debug information made each program ten times larger.
  $<$<BOOL:${QV_SANITIZE}>:-g1>
)
target_link_options(qv_flags INTERFACE
  $<$<BOOL:${QV_SANITIZE}>:-fsanitize=address,undefined>
)
# Sources include each other by their path from the top of the tree ("ROZuv/Log.h").
target_include_directories(qv_flags INTERFACE ${CMAKE_SOURCE_DIR})

# qv_folder_library(<target> [DEPENDS <targets>...] [PUBLIC_LIBS <libs>...]
#                   [EXCLUDE <file names>...])
# One static library per source folder, built from the .cpp files directly in that
# folder (sub-folders are targets of their own). New files join on the next build.
# Static libraries may depend on each other in a cycle (ROZuv <-> QVDebug); CMake
# repeats them on the link line.
function(qv_folder_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PUBLIC_LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.inl)
  if(sources)
    add_library(${target} STATIC ${sources} ${headers})
    target_link_libraries(${target} PUBLIC qv_flags ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS})
  else()
    add_library(${target} INTERFACE ${headers})
    target_link_libraries(${target} INTERFACE qv_flags ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS})
  endif()
endfunction()

# qv_deliverable(<target>): a program or augurlib itself. Deliverables sit side by
# side in the top of the build folder and find each other through rpath $ORIGIN.
function(qv_deliverable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
endfunction()

# qv_program(<target> <main source> [DEPENDS <targets>...]): one of the two game
# programs. Each imports augurlib by name, so neither starts without it, even
# before it calls into the library.
function(qv_program target main)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${target} ${main})
  target_link_libraries(${target} PRIVATE qv_flags ${ARG_DEPENDS})
  target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
  target_link_libraries(${target} PRIVATE augurlib)
  qv_deliverable(${target})
endfunction()
