qv_benchmark(mesh_tree ${CMAKE_CURRENT_SOURCE_DIR}/mesh_tree.cpp tvGraphics)
