; carriage returns are dropped wherever they stand
	mov	ax,1
	mov	bx,2
;	.IF	<cmp ax,bx>,E
	cmp ax,bx
	jne	_f1

	nop;	.ENDIF
_f1:
_e1:
