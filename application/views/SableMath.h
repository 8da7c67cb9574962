// The display kernel's math functions, defined by the program and exported from Telmo55 under the
// kernel class's names for plug-ins that call them; nothing in the program calls them. Noise reads
// the kernel's lattice tables: the byte permutation P chains the keys (each step adds the next key to
// the previous table value and keeps the low eight bits), and the float families read U, G or S at
// the final index.
#pragma once

#include <cstdint>

class CSableMath {
public:
    // The upper 32 bits of the 64-bit product.
    static int32_t mulhw_(int32_t a, int32_t b);
    static uint32_t mulhwu_(uint32_t a, uint32_t b);

    // cell = x truncated toward zero, minus 1 when x < 0; fraction = x - cell. A negative whole
    // number therefore lands on the cell below with fraction 1.0 (-2.0 gives cell -3, fraction 1):
    // that is the exported behaviour, kept as it is.
    static void split1_(double x, double& fraction, int32_t& cell);
    static void split1_(double x, float& fraction, int32_t& cell);
    static void split2_(double x, double y, double& fx, double& fy, int32_t& ix, int32_t& iy);
    static void split2_(double x, double y, float& fx, float& fy, int32_t& ix, int32_t& iy);

    static uint32_t uiunoise_(uint32_t i);
    static uint32_t uiunoise_(uint32_t i, uint32_t j);
    static uint32_t uiunoise_(uint32_t i, uint32_t j, uint32_t k);
    static float urunoise_(uint32_t i);
    static float urunoise_(uint32_t i, uint32_t j);
    static float urunoise_(uint32_t i, uint32_t j, uint32_t k);
    static float urgnoise_(uint32_t i);
    static float urgnoise_(uint32_t i, uint32_t j);
    static float urgnoise_(uint32_t i, uint32_t j, uint32_t k);
    static float srgnoise_(uint32_t i);
    static float srgnoise_(uint32_t i, uint32_t j);
    static float srgnoise_(uint32_t i, uint32_t j, uint32_t k);

    // below when x < edge, else above.
    static float step_(float x, float edge, float below, float above);
    // above - below on [e0, e1), 0 outside.
    static float pulse_(float x, float e0, float e1, float below, float above);
    // (x - a) / (b - a) limited to [lo, hi].
    static float bstep_(float x, float a, float b, float lo, float hi);
    // 0 below a, 1 from b on, t t (3 - 2 t) between.
    static float smoothstep_(float x, float a, float b);
    static double gammai_(double x, double g);
    static double gamma_(double x, double g);
    static double bias_(double x, double b);
    static double gain_(double x, double g);
    // sin(v) / v with v = pi a (or pi a b); 1, the limit, where v is 0.
    static float sinc_(float a);
    static float sinc_(float a, float b);
    static double sinc_(double a);
    static double sinc_(double a, double b);
};
