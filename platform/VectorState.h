#pragma once
// Some library code built for wider vector units (Qt's hash lookups on
// processors with 256-bit AES among them) returns with the upper halves of
// the vector registers still in use. Until they are cleared, every plain SSE
// instruction of this program, which is built for the baseline x86-64, waits
// on those halves: the float loops of the curve analysis then ran two to
// three times slower right after a record set lookup. Clearing them costs a
// cycle and changes no value.

// Marks the upper halves of the vector registers unused (vzeroupper) where
// the processor has them; nothing elsewhere.
void ClearUpperVectorState();
