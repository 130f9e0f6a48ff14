; all six diagnostics, among enough lines to show the line count
	mov	ax,2
	mov	ax,3
	mov	ax,4
;	.ELSEIF	<cmp ax,1>,E
;	.ELSE
;	.ENDIF
	mov	ax,8
	mov	ax,9
	mov	ax,10
	mov	ax,11
	mov	ax,12
	mov	ax,13
	mov	ax,14
	mov	ax,15
	mov	ax,16
	mov	ax,17
	mov	ax,18
	mov	ax,19
;	.BREAK	,C
;	.CNTNU
;	.WEND
;	.UNTIL	<cmp al,0>,Z
;	.LEND
	mov	ax,25
	mov	ax,26
	mov	ax,27
	mov	ax,28
	mov	ax,29
;	.LOOP
_b1:
;	.IF	,Z
	jnz	_f2
;	.LEND		; an if-block is on top: not the loop's end
;	.ENDIF
_f2:
_e2:
;	.ELSE		; a loop is on top
;	.LEND
	jmp	_b1
_f1:
	mov	ax,36
	mov	ax,37
	mov	ax,38
	mov	ax,39
;	.ENDIF
	mov	ax,41
	mov	ax,42
	mov	ax,43
	mov	ax,44
	mov	ax,45
