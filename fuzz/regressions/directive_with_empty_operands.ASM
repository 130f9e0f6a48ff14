;.ENDIF
;.IF
;.ELSE
jmp	_e1
_f1:
;.ENDIF
_f2:
_e1:
