/* The C library's names for the float functions of FloatMath.cpp. Defined in the program, they take
   the place of the library's own for every caller, Box2D included (statically in the browser,
   by symbol interposition natively). C, because C++ would have to repeat each C library's
   exception specification of these declarations. */
float bowkeep_sinf(float x);
float bowkeep_cosf(float x);
void bowkeep_sincosf(float x, float* s, float* c);
float bowkeep_tanf(float x);
float bowkeep_atanf(float x);
float bowkeep_atan2f(float y, float x);
float bowkeep_asinf(float x);
float bowkeep_acosf(float x);

float sinf(float x) { return bowkeep_sinf(x); }
float cosf(float x) { return bowkeep_cosf(x); }
void sincosf(float x, float* s, float* c) { bowkeep_sincosf(x, s, c); }
float tanf(float x) { return bowkeep_tanf(x); }
float atanf(float x) { return bowkeep_atanf(x); }
float atan2f(float y, float x) { return bowkeep_atan2f(y, x); }
float asinf(float x) { return bowkeep_asinf(x); }
float acosf(float x) { return bowkeep_acosf(x); }
