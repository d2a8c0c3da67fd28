# AddressSanitizer and UndefinedBehaviorSanitizer for every target of this tree. Any finding ends
# the program with a report: undefined behaviour is not recoverable here, and the default options
# baked in by SanitizerDefaults.cpp make address errors and leaks fatal without any environment.
set(tarnwick_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${tarnwick_sanitize_flags})
add_link_options(${tarnwick_sanitize_flags})
add_library(tarnwick_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
link_libraries(tarnwick_sanitizer_defaults)
