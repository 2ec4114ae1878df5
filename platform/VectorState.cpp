/*
 * Asks the processor once, during static initialisation, whether it has AVX and runs vzeroupper if
 * so; other architectures get an empty function.
 */
#include "platform/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void zeroUpper()
{
    __builtin_ia32_vzeroupper();
}

const bool processorHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

} // namespace

void ClearUpperVectorState()
{
    if (processorHasAvx)
        zeroUpper();
}

#else

void ClearUpperVectorState()
{
}

#endif
