" Vim compiler file: varnolint, the checker of varno's sources.
" In a buffer of NAME.A, `:compiler varnolint` and then `:make` run
" `varnolint NAME` and put its findings into the quickfix list.  The same
" errorformat reads an assembler's messages mapped to NAME.A by
" `varnolint --map NAME`, so `:set makeprg=make\ LINT_FLAGS=--byte-columns`
" with the make recipe of varno's examples lists a failed assembly at the
" lines of NAME.A too.

if exists("current_compiler")
  finish
endif
let current_compiler = "varnolint"

if exists(":CompilerSet") != 2
  command -nargs=* CompilerSet setlocal <args>
endif

let s:cpo_save = &cpo
set cpo&vim

" varnolint takes the name without its .A, as varno does, and counts columns
" in bytes, as the quickfix list does, when asked to.
CompilerSet makeprg=varnolint\ --byte-columns\ %:r

" A finding:             NAME.A:LINE:COLUMN: warning: text [kind]
" nasm and yasm, mapped: NAME.A:LINE: error: text   (or warning:)
" fasm, mapped:          NAME.A [LINE]:  on a line of its own, then the
"                        source line, what fasm made of it, and error: text
" Everything else (the assemblers' banners, make's own lines) is left out.
CompilerSet errorformat=
      \%f:%l:%c:\ %tarning:\ %m,
      \%f:%l:\ %trror:\ %m,
      \%f:%l:\ %tarning:\ %m,
      \%E%f\ [%l]:,
      \%Zerror:\ %m,
      \%C%.%#,
      \%-G%.%#

let &cpo = s:cpo_save
unlet s:cpo_save
