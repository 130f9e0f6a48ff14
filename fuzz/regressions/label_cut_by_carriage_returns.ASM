;.WHILE
_b1:
;.WEND
jmp	_b1
_f1:
_f1xx