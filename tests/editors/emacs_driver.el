;;; emacs_driver.el --- Drives Emacs in batch as a user would with the
;;; README's configuration: opens the source, waits for varnolint's findings
;;; through Eglot and Flymake, hovers the directive, applies the quick fix on
;;; each line asked for and saves, then fixes all of a second copy at once.
;;; What it saw goes to the report for editor_check.sh to judge.
;;; Environment: CONFIG (the README's block), SOURCE, HOVER_LINE, FIX_LINES
;;; (lines counted from 1, blank-separated), FIX_ALL_SOURCE (the second
;;; copy), REPORT.
(require 'cl-lib)
(require 'subr-x)

(defun driver-say (text)
  "Adds TEXT and a line end to the report."
  (write-region (concat text "\n") nil (getenv "REPORT") 'append 'quiet))

(defun driver-wait (predicate what)
  "Lets the server's messages in until PREDICATE holds; fails after 15 s."
  (let ((until (+ (float-time) 15)))
    (while (not (funcall predicate))
      (when (> (float-time) until)
        (error "Waited 15 s for %s" what))
      (accept-process-output nil 0.02))))

(defun driver-settle ()
  "Lets messages in for a moment longer, so one more publication is seen."
  (let ((until (+ (float-time) 0.3)))
    (while (< (float-time) until)
      (accept-process-output nil 0.02))))

(defun driver-lsp-finding (diag)
  "The finding as the server sent it, kept by Eglot in the Flymake DIAG."
  (cdr (assoc 'eglot-lsp-diag (flymake-diagnostic-data diag))))

(defun driver-findings-text ()
  "The buffer's findings as Flymake holds them, one \"LINE CODE SOURCE\" a line, ordered."
  (flymake-start)
  (accept-process-output nil 0.02)
  (let ((lines (mapcar (lambda (diag)
                         (let ((found (driver-lsp-finding diag)))
                           (list (1+ (plist-get (plist-get (plist-get found :range) :start) :line))
                                 (format "%s %s" (plist-get found :code) (plist-get found :source)))))
                       (flymake-diagnostics))))
    (setq lines (sort lines (lambda (a b) (or (< (car a) (car b))
                                              (and (= (car a) (car b)) (string< (cadr a) (cadr b)))))))
    (mapconcat (lambda (line) (format "%d %s" (car line) (cadr line))) lines "\n")))

(defun driver-findings-after (before)
  "The findings once they differ from BEFORE."
  (driver-wait (lambda () (not (equal (driver-findings-text) before))) "the findings to change")
  (driver-settle)
  (driver-findings-text))

(defun driver-goto-line (line)
  "Point at LINE's first dot, or its start."
  (goto-char (point-min))
  (forward-line (1- line))
  (let ((end (line-end-position)))
    (or (search-forward "." end t) (goto-char (line-beginning-position)))
    (when (eq (char-before) ?.) (backward-char))))

(defun driver-hover-text (contents)
  "The text of a hover's CONTENTS, whichever of the protocol's forms it takes."
  (cond ((stringp contents) contents)
        ((plist-get contents :value))
        (t (mapconcat (lambda (part) (if (stringp part) part (plist-get part :value))) contents "\n"))))

(defun driver-hover (line)
  "The server's hover on LINE's directive, asked as ElDoc asks it."
  (driver-goto-line line)
  (let ((result (jsonrpc-request (eglot--current-server-or-lose) :textDocument/hover
                                 (eglot--TextDocumentPositionParams))))
    (unless result (error "No hover on line %d" line))
    (driver-hover-text (plist-get result :contents))))

(defun driver-quick-fix (line)
  "Applies the quick fix of LINE's finding as `eglot-code-actions' offers it
to a user (one fix is applied unasked); returns the titles on offer."
  (let* ((diag (or (cl-find-if (lambda (diag)
                                 (= line (line-number-at-pos (flymake-diagnostic-beg diag))))
                               (flymake-diagnostics))
                   (error "No finding on line %d" line)))
         (beg (flymake-diagnostic-beg diag))
         (end (flymake-diagnostic-end diag))
         (offered (eglot-code-actions beg end "quickfix")))
    (unless offered (error "No quick fix on line %d" line))
    (eglot-code-actions beg end "quickfix" t)
    ;; Batch Emacs is never idle, so the change is sent now rather than on the idle timer.
    (eglot--signal-textDocument/didChange)
    (mapconcat (lambda (action) (plist-get action :title)) offered " | ")))

(defun driver-run ()
  "The session: the first file fixed line by line, the second all at once."
  (load (getenv "CONFIG") nil 'nomessage)
  (require 'eglot)
  (find-file (getenv "SOURCE"))
  (driver-say (format "language %s" (string-remove-suffix "-mode" (symbol-name major-mode))))
  ;; eglot-ensure connects after the first command, which batch Emacs never runs.
  (run-hooks 'post-command-hook)
  (driver-wait (lambda () (bound-and-true-p eglot--managed-mode)) "Eglot to manage the buffer")
  (driver-say "== findings on opening")
  (driver-say (driver-findings-after ""))
  (let ((hover-line (string-to-number (getenv "HOVER_LINE"))))
    (driver-say (format "== hover on line %d" hover-line))
    (driver-say (driver-hover hover-line)))
  (dolist (line (mapcar #'string-to-number (split-string (getenv "FIX_LINES"))))
    (let* ((before (driver-findings-text))
           (title (driver-quick-fix line)))
      (driver-say (format "== findings after the quick fix on line %d" line))
      (driver-say (driver-findings-after before))
      (driver-say (format "-- its title: %s" title))))
  (save-buffer)
  ;; The same slips in a second file, all fixed at once.
  (find-file (getenv "FIX_ALL_SOURCE"))
  (run-hooks 'post-command-hook)
  (driver-wait (lambda () (bound-and-true-p eglot--managed-mode)) "Eglot to manage the second buffer")
  (driver-say "== findings on opening the second file")
  (driver-say (driver-findings-after ""))
  (let ((before (driver-findings-text)))
    (eglot-code-actions (point-min) (point-max) "source.fixAll.varnolint" t)
    (eglot--signal-textDocument/didChange)
    (driver-say "== findings after fixing all")
    (driver-say (driver-findings-after before)))
  (save-buffer)
  (driver-say "== end"))

(let ((failure (condition-case err (progn (driver-run) nil) (error err))))
  (when failure
    (driver-say (format "FAILED: %s" (error-message-string failure))))
  (ignore-errors (eglot-shutdown (eglot-current-server)))
  (kill-emacs (if failure 1 0)))
