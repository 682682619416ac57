# One floating-point rule for everything this build compiles (the game, its tools and tests, and
# Box2D): a seed plays the same battles on every compiler and processor only if no build fuses a*b+c
# into one rounding or reorders arithmetic. GCC fuses by default wherever the target has FMA (every
# phone processor, x86-64-v3); clang within an expression.
foreach(lang C CXX)
  foreach(suffix "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
    set(flags "${CMAKE_${lang}_FLAGS${suffix}}")
    if(flags MATCHES "(^| )(-ffast-math|-Ofast|-funsafe-math-optimizations|-fassociative-math|-freciprocal-math|-ffp-contract=(fast|on)|-ffp-model=fast)( |$)")
      message(FATAL_ERROR
        "CMAKE_${lang}_FLAGS${suffix} contains ${CMAKE_MATCH_2}: Bowkeep builds with exact IEEE "
        "arithmetic and no contraction, or the same seed would play different battles on different "
        "builds. Remove the flag (a fresh build folder, or -DCMAKE_${lang}_FLAGS${suffix}=...).")
    endif()
  endforeach()
endforeach()
add_compile_options(-ffp-contract=off)
