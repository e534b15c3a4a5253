find_package(ZLIB REQUIRED)
qv_benchmark(crc32 ${CMAKE_CURRENT_SOURCE_DIR}/crc32.cpp ROZuv ZLIB::ZLIB)
