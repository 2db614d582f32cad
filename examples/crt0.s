; Start-up for a program run in sz80: a stack below the simulator interface
; at 0xFFFF, the initialised data copied out of the code, main, and then the
; interface told to stop the simulation.
	.module crt0
	.globl	_main
	.globl	l__INITIALIZER, s__INITIALIZER, s__INITIALIZED

	.area	_HEADER (ABS)
	.org	0
	ld	sp,#0xff00
	call	gsinit
	call	_main
	ld	a,#'s'
	ld	(0xffff),a
	halt

	; The linker lays the areas out in this order.
	.area	_HOME
	.area	_CODE
	.area	_INITIALIZER
	.area	_GSINIT
	.area	_GSFINAL
	.area	_DATA
	.area	_INITIALIZED
	.area	_BSEG
	.area	_BSS
	.area	_HEAP

	.area	_GSINIT
gsinit::
	ld	bc,#l__INITIALIZER
	ld	a,b
	or	a,c
	jr	z,gsinit_done
	ld	de,#s__INITIALIZED
	ld	hl,#s__INITIALIZER
	ldir
gsinit_done:
	.area	_GSFINAL
	ret
