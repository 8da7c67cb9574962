#include "platform/FloatEnv.h"

#include <cfenv>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

void SysMaskFloatExceptions()
{
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    // Both units: the SSE control word (MXCSR) and the x87 control word; mask bits 0-5 of each,
    // which include the denormal-operand mask that <cfenv> does not reach.
    _mm_setcsr(_mm_getcsr() | 0x1F80u);
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    cw = static_cast<unsigned short>(cw | 0x3Fu);
    __asm__ volatile("fldcw %0" : : "m"(cw));
#else
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}
