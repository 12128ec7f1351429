# The codec benchmark compares with protobuf-lite encoding the same fields; the message
# code is generated from codec.proto at build time. Warnings of generated code are not ours.
find_package(Protobuf REQUIRED)
protobuf_generate_cpp(FW_CODEC_PROTO_SRCS FW_CODEC_PROTO_HDRS ${CMAKE_CURRENT_SOURCE_DIR}/codec.proto)
set_source_files_properties(${FW_CODEC_PROTO_SRCS} PROPERTIES COMPILE_OPTIONS "-w")
target_sources(bench_codec PRIVATE ${FW_CODEC_PROTO_SRCS})
target_include_directories(bench_codec SYSTEM PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(bench_codec PRIVATE protobuf::libprotobuf-lite)
