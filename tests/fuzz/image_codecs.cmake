# The TGA, BMP and DDS decoders under libFuzzer; run e.g. ./image_codecs_fuzz -max_len=4096 corpus/.
add_executable(image_codecs_fuzz ${CMAKE_CURRENT_LIST_DIR}/image_codecs_fuzz.cpp ${CMAKE_SOURCE_DIR}/platform/ImageCodecs.cpp
               ${CMAKE_SOURCE_DIR}/platform/GraphicsDevice.cpp)
target_compile_options(image_codecs_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(image_codecs_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(image_codecs_fuzz PRIVATE qv_flags platform)
