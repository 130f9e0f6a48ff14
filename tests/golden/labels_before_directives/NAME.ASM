; a label in the first column gets a line of its own, with its colons
start:
	mov	ax,1
again:
;	.WHILE	<cmp ax,10>,B
_b1:
	cmp ax,10
	jnb	_f1
next::
;	.IF	<test ax,1>,NZ
	test ax,1
	jz	_f2
	inc	bx
odd:
;	.ELSE
	jmp	_e2
_f2:
	inc	cx
done:

;	.ENDIF
_f3:
_e2:
	inc	ax
x1:
;.WEND
jmp	_b1
_f1:
@here:
; .LOOP
_b4:
?q$1:
;	.BREAK	<cmp dx,bx>,AE
	cmp dx,bx
	jae	_f4
$d2:::
; .CNTNU
 jmp	_b4
9lives:	.LEND	; a digit cannot start a label: a plain line
;	.LEND
	jmp	_b4
_f4:
mov	ax,bx
nocolon;	.IF	,Z
	jnz	_f5
  indented:	.ENDIF
;	.ENDIF
_f5:
_e5:
