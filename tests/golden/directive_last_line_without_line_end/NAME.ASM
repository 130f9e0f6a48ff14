;	.IF	<or ax,ax>,Z
	or ax,ax
	jnz	_f1
	nop
;	.ENDIF	; the last line, without a line end
_f1:
_e1:
