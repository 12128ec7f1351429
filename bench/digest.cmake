# The digest benchmark calls OpenSSL itself, for its own speed beside ours.
target_link_libraries(bench_digest PRIVATE OpenSSL::Crypto)
