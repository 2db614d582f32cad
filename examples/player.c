/* Plays the packed walk on a Z80 in sz80: each frame's bytes in hex, a
   line a frame, put out through the simulator interface at 0xFFFF. */
#include "walk.c"

#define SIMULATOR (*(volatile unsigned char *)0xFFFF)

int putchar(int c)
{
    SIMULATOR = 'w'; /* a byte to the interface's output file */
    SIMULATOR = (unsigned char)c;
    return c;
}

static void hex(unsigned char b)
{
    putchar("0123456789ABCDEF"[b >> 4]);
    putchar("0123456789ABCDEF"[b & 15]);
}

void main(void)
{
    static unsigned char frame[WALK_FRAME_BYTES];
    unsigned k, i;

    for (k = 0; k < WALK_FRAMES; ++k) {
        walk_next(frame);
        for (i = 0; i < WALK_FRAME_BYTES; ++i)
            hex(frame[i]);
        putchar('\n');
    }
}
