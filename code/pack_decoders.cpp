#include "code/pack_decoders.h"

namespace code {

// The frame before is kept here, so the caller's buffer may be any buffer,
// a different one each time.
const std::string_view kPackedCDecoder = R"(
/* The decoder trusts its stream: no command is checked against the frame. */
static const unsigned char *walk_at = walk + {start};
static unsigned char walk_prev[WALK_FRAME_BYTES], walk_bits, walk_mask;

void walk_seek(unsigned key) { walk_at = walk + walk_key[key]; }
void walk_rewind(void) { walk_seek(0); }

static unsigned walk_bit(void)
{
    if ((walk_mask >>= 1) == 0) {
        walk_bits = *walk_at++;
        walk_mask = 128;
    }
    return (walk_bits & walk_mask) != 0;
}

static unsigned walk_number(void)
{
    unsigned n = 1;
    while (!walk_bit())
        n = n << 1 | walk_bit();
    return n;
}

/* A literal byte: whole, or by the code whose counts of each length follow
   walk[8], the bytes they stand for after them. */
static unsigned char walk_literal(void)
{
    const unsigned char *count = walk + 9;
    unsigned r = 0, i = 9 + walk[8];

    if (!walk[8])
        return *walk_at++;
    for (;;) {
        r = r << 1 | walk_bit();
        if (r < *count)
            return walk[i + r];
        r -= *count;
        i += *count++;
    }
}

void walk_next(unsigned char *out)
{
    /* The commands that may follow (0 literal, 1 keep, 2 move, 3 repeat):
       at the start and after a repeat, after a literal, after a keep or a move. */
    static const unsigned char follow[3][4] = {{0, 1, 2, 3}, {1, 2, 3}, {0, 2, 3}};
    const unsigned char *from;
    unsigned at = 0, n, c, row = 0, k;
    int d = 0;

    if (walk_at == walk + sizeof walk)
        walk_at = walk + {start};
    walk_mask = 0;
    while (at < WALK_FRAME_BYTES) {
        c = 0;
        while (c < (row ? 2u : 3u) && walk_bit())
            ++c;
        c = follow[row][c];
        if (c == 0) {
            n = walk_number();
            row = 1;
            while (n--)
                out[at++] = walk_literal();
            continue;
        }
        if (c == 2) {
            n = walk_number();
            d = n & 1 ? (int)(n >> 1) : -(int)(n >> 1);
        }
        from = c == 3 ? out + at - walk_number() : walk_prev + at + d;
        n = walk_number();
        /* A keep's length ends in walk[7] bits sent raw. */
        for (k = c == 3 ? 0 : walk[7]; k; --k)
            n = (n << 1 | walk_bit()) - 1;
        row = c == 3 ? 0 : 2;
        /* One byte after the other: a repeat may read what it has just written. */
        while (n--)
            out[at++] = *from++;
    }
    while (at--)
        walk_prev[at] = out[at];
}
)";

// The stream pointer lives in HL between commands and on the stack while a
// copy needs HL; A holds the bits not yet used above a marker bit, so that a
// bit is one ADD into the carry, and a byte is fetched only when the marker
// comes out and leaves A zero.
const std::string_view kPackedZ80Decoder = R"(walk_rewind:
	ld hl,0
walk_seek:
	add hl,hl
	ld de,walk_key
	add hl,de
	ld e,(hl)
	inc hl
	ld d,(hl)
	ld hl,walk
	add hl,de
	ld (walk_at),hl
	ret
walk_next:
	ld hl,walk_prev
	or a
	sbc hl,de
	ld (walk_dist),hl	; the frame before at the cursor DE is at DE + walk_dist
	ld (walk_from),hl	; and where a keep reads, at DE + walk_from
	ld hl,walk_frame_bytes
	add hl,de
	push hl			; the frame's end
	ld hl,(walk_at)
	ld a,128		; no bits in hand
walk_first:		; at the start and after a repeat: literal 0, keep 10, move 110, repeat 111
	add a,a
	call z,walk_byte
	jr nc,walk_lit
walk_after_lit:		; after a literal: keep 0, move 10, repeat 11
	add a,a
	call z,walk_byte
	jr nc,walk_keep
walk_move_rep:
	add a,a
	call z,walk_byte
	jr c,walk_rep
	call walk_num		; a move: G, the displacement from the frame before
	push hl
	srl b
	rr c
	ld hl,(walk_dist)
	jr c,walk_ahead
	sbc hl,bc
	jr walk_moved
walk_ahead:
	add hl,bc
walk_moved:
	ld (walk_from),hl
	pop hl
walk_keep:
	call walk_len
	push hl
	ld hl,(walk_from)
	add hl,de
	or a			; NZ and NC: after a copy (A, with its marker, is never 0)
walk_copy:		; from HL, the stream on the stack; LDIR keeps C and Z
	ldir
	pop hl
walk_check:		; C: after a literal, else Z: after a repeat, else after a copy
	ex (sp),hl
	push af
	or a
	sbc hl,de
	add hl,de
	jr z,walk_done
	pop af
	ex (sp),hl
	jr c,walk_after_lit
	jr z,walk_first
	add a,a			; after a keep or a move: literal 0, move 10, repeat 11
	call z,walk_byte
	jr nc,walk_lit
	jr walk_move_rep
{literals}walk_rep:
	call walk_num		; K
	push bc
	call walk_num
	ex (sp),hl
	ex de,hl
	push hl
	or a
	sbc hl,de
	pop de
	cp a			; Z: after a repeat
	jr walk_copy
walk_done:
	pop bc
	pop hl
	ld bc,walk+{end}
	sbc hl,bc
	add hl,bc
	jr nz,walk_on
	ld hl,walk+{start}
walk_on:
	ld (walk_at),hl
	ex de,hl		; the frame into walk_prev from its last byte down
	dec hl
	ld de,walk_prev+walk_frame_bytes-1
	ld bc,walk_frame_bytes
	lddr
	ret
{lengths}walk_num:		; BC = a number, interlaced Elias gamma
	ld bc,1
walk_num_bit:
	add a,a
	call z,walk_byte
	ret c
	add a,a
	call z,walk_byte
	rl c
	rl b
	jr walk_num_bit
walk_byte:		; eight more bits, the marker below them
	ld a,(hl)
	inc hl
	rla
	ret
)";

// A keep's length as a number alone, or with low bits raw after it, each
// taken as BC = 2 BC + bit - 1 so that no length is subtracted at the end.
const std::string_view kPackedZ80GammaLengths = R"(walk_len:
)";
const std::string_view kPackedZ80RawLengths =
    R"(walk_len:		; BC = a keep's length, {low} bits raw after its number
	call walk_num
	push de
	ld d,{low}
walk_len_bit:
	add a,a
	call z,walk_byte
	rl c
	rl b
	dec bc
	dec d
	jr nz,walk_len_bit
	pop de
	ret
)";

const std::string_view kPackedZ80WholeLiterals = R"(walk_lit:
	call walk_num		; which ends with the carry set: after a literal
	ldir
	jr walk_check
)";

// A literal's code a bit at a time: C is r, B the bytes of shorter codes
// passed, and the counts are read through DE while the stream waits in it.
const std::string_view kPackedZ80CodedLiterals = R"(walk_lit:
	call walk_num
walk_lit_next:
	push bc			; the literals left
	push de
	ld de,walk+9		; the count of codes of length 1
	ld bc,0
walk_lit_bit:
	add a,a
	call z,walk_byte
	rl c
	push af
	ex de,hl
	ld a,c
	sub (hl)
	jr c,walk_lit_byte
	ld c,a
	ld a,b
	add a,(hl)
	ld b,a
	inc hl
	ex de,hl
	pop af
	jr walk_lit_bit
walk_lit_byte:
	ld a,b
	add a,c
	ld c,a
	ld b,0
	ld hl,walk+{symbols}
	add hl,bc
	ld b,(hl)
	ex de,hl
	pop af
	pop de
	ex de,hl
	ld (hl),b
	inc hl
	ex de,hl
	pop bc
	dec bc
	push af
	ld a,b
	or c
	jr z,walk_lit_end
	pop af
	jr walk_lit_next
walk_lit_end:
	pop af
	scf			; after a literal
	jr walk_check
)";

// A frame's bytes go through O() and P() as numbers, the bits in hand
// through B and M, and R says which commands may follow the last (0 all,
// 1 no literal, 2 no keep); the stream is read in order, so READ alone
// walks it and RESTORE starts it again, F frames on. The literal code's
// counts go into H(1..L) and its bytes into T(), as DATA cannot be read
// out of order. The loops are IF ... GOTO: some
// BASICs run a FOR body once even for no bytes, and some take a NEXT only
// at a line's start.
const std::string_view kPackedBasicDecoder =
    R"(@init RESTORE {data}:READ D,N,E,D,D,D,D,W,L:N=N+256*E:S=0:I=0
@sum IF I<L THEN I=I+1:READ D:S=S+D:GOTO {sum}
DIM O(N-1),P(N-1),H(L),T(S)
@rewind RESTORE {data}:READ D,D,D,D,D,F,E,D,L:F=F+256*E:K=0:S=0:I=0
@counts IF I<L THEN I=I+1:READ H(I):S=S+H(I):GOTO {counts}
I=0
@syms IF I<S THEN READ T(I):I=I+1:GOTO {syms}
RETURN
@next IF K=F THEN GOSUB {rewind}
K=K+1:C=0:D=0:M=0:R=0
@cmd IF R=1 THEN {kmr}
GOSUB {bit}:IF X=0 THEN {lit}
IF R=2 THEN {mr}
@kmr GOSUB {bit}:IF X=0 THEN {keep}
@mr GOSUB {bit}:IF X=1 THEN {rep}
GOSUB {num}:D=INT(V/2):IF V=2*D THEN D=-D
@keep GOSUB {num}:S=C+D:R=2:I=W
@low IF I=0 THEN {prev}
GOSUB {bit}:V=2*V+X-1:I=I-1:GOTO {low}
@prev O(C)=P(S):C=C+1:S=S+1:V=V-1:IF V>0 THEN {prev}
GOTO {done}
@lit GOSUB {num}:R=1
@byte IF L=0 THEN READ Y:GOTO {put}
I=0:G=0:Z=1
@code GOSUB {bit}:I=2*I+X:IF I>=H(Z) THEN I=I-H(Z):G=G+H(Z):Z=Z+1:GOTO {code}
Y=T(G+I)
@put O(C)=Y:C=C+1:V=V-1:IF V>0 THEN {byte}
GOTO {done}
@rep GOSUB {num}:S=C-V:GOSUB {num}:R=0
@out O(C)=O(S):C=C+1:S=S+1:V=V-1:IF V>0 THEN {out}
@done IF C<N THEN {cmd}
@back C=C-1:P(C)=O(C):IF C>0 THEN {back}
RETURN
@num V=1
@more GOSUB {bit}:IF X=1 THEN RETURN
GOSUB {bit}:V=2*V+X:GOTO {more}
@bit M=INT(M/2):IF M=0 THEN READ B:M=128
X=SGN(B AND M):RETURN
)";

}  // namespace code
