#!/usr/bin/env bash
# Runs one scripted run of the program and judges its report:
#   run_scripted.sh selftest|uiaudit|stresstest|perftest|showcase PROGRAM INPUTS OUT
# INPUTS is make_fixtures.py's folder (doc.pdf and the rest), OUT the run's
# output folder, made anew. The run fails on an exit code other than 0, a
# last line other than the clean summary, any "[FAIL]" line, a skip of an
# input the fixtures made, or (the audit) an "[ISSUE]" line that
# uiaudit-known.txt does not list; it then prints the report's last 30
# lines and the crash log. KESTREL_UIAUDIT_KNOWN names another list of known
# findings (the wrapper's own test). Meant to run inside the tests' private folders
# (run_isolated.sh) on a display of its own (with_xvfb.sh).
set -uo pipefail
mode="$1"; program="$2"; inputs="$3"; out="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
case "$mode" in
  selftest) report="$out/report.txt"; done_line="DONE failures=0" ;;
  uiaudit) report="$out/uiaudit.txt"; done_line="" ;;
  stresstest) report="$out/stress.txt"; done_line="" ;;
  perftest) report="$out/perf.txt"; done_line="DONE"; document=perf.pdf ;;
  showcase) report="$out/showcase.txt"; done_line="DONE failures=0" ;;
  *) echo "run_scripted: unknown run '$mode'" >&2; exit 2 ;;
esac
document="$inputs/${document:-doc.pdf}"
[ -f "$document" ] || { echo "run_scripted: $document is missing (make_fixtures.py)" >&2; exit 2; }
# The folder is the build tree's own; the program refuses one that holds
# anything but its marker, so the last run's files go first.
rm -rf -- "$out"
mkdir -p -- "$out"

# The stress run and the signing steps find their inputs beside the document.
KESTREL_ROBUSTNESS_DIR="$inputs" "$program" "--$mode" "$document" "$out"
code=$?

problems=()
[ "$code" -eq 0 ] || problems+=("exit code $code")
if [ ! -s "$report" ]; then
  problems+=("no report at $report")
else
  last="$(tail -n 1 "$report")"
  if [ "$mode" = stresstest ]; then
    [[ "$last" =~ ^DONE\ passes=[0-9]+\ failures=0$ ]] || problems+=("last line '$last', not 'DONE passes=N failures=0'")
  elif [ -n "$done_line" ]; then
    [ "$last" = "$done_line" ] || problems+=("last line '$last', not '$done_line'")
  else
    [[ "$last" =~ ^DONE\ issues=[0-9]+$ ]] || problems+=("last line '$last', not 'DONE issues=N'")
    # Findings known to be false, each with its reason in the file.
    known="${KESTREL_UIAUDIT_KNOWN:-$here/uiaudit-known.txt}"
    unknown="$(grep '^\[ISSUE\] ' "$report" | grep -vxF -f <(grep -v '^#' "$known" 2>/dev/null | grep -v '^$') || true)"
    if [ -n "$unknown" ]; then
      problems+=("$(printf '%s\n' "$unknown" | wc -l) findings not in uiaudit-known.txt")
    fi
    # Its pictures: one 1400x900 shot of each of the nine modes, and one of
    # each dialog it says it found.
    modes="$(find "$out" -maxdepth 1 -name 'mode_*.png' | wc -l)"
    [ "$modes" -eq 9 ] || problems+=("$modes mode_*.png, not 9")
    for shot in "$out"/mode_*.png; do
      [ -f "$shot" ] || continue
      size="$(identify -format '%wx%h' "$shot" 2>/dev/null)"
      [ "$size" = 1400x900 ] || problems+=("$(basename "$shot") is ${size:-unreadable}, not 1400x900")
    done
    found="$(sed -n 's/^dialogs found: \([0-9]*\)$/\1/p' "$report" | tail -n 1)"
    dialogs="$(find "$out" -maxdepth 1 -name 'dlg_*.png' | wc -l)"
    [ -n "$found" ] && [ "$dialogs" -eq "$found" ] || problems+=("$dialogs dlg_*.png, dialogs found: ${found:-none}")
  fi
  grep -q '^\[FAIL\]' "$report" && problems+=("$(grep -c '^\[FAIL\]' "$report") [FAIL] lines")
  # The fixtures make every input, so a step that skips for want of one
  # means the inputs and the run no longer agree.
  if [ "$mode" = selftest ]; then
    while IFS= read -r mismatch; do
      [ -z "$mismatch" ] || problems+=("$mismatch")
    done < <(
      bash "$here/check_first_steps.sh" "$report" "$inputs/doc.pdf" "$out"
      bash "$here/check_shots.sh" "$out"
      bash "$here/check_text_edit.sh" "$report" "$out"
      bash "$here/check_recovery.sh" "$report" "$out"
      bash "$here/check_convert.sh" "$report" "$out"
      bash "$here/check_pages_save.sh" "$report" "$inputs/doc.pdf" "$out"
      bash "$here/check_structure.sh" "$report" "$out"
      bash "$here/check_forms_outline.sh" "$report" "$out"
      bash "$here/check_utilities.sh" "$report" "$out"
      bash "$here/check_stamps_updates.sh" "$report" "$out"
      bash "$here/check_window_steps.sh" "$report" "$inputs/doc.pdf" "$out"
      bash "$here/check_jobs.sh" "$report" "$out"
      bash "$here/check_signing.sh" "$report" "$out"
      bash "$here/check_recognition.sh" "$report" "$out"
      bash "$here/check_ai_steps.sh" "$report" "$out" "${XDG_CONFIG_HOME:-$HOME/.config}"
      bash "$here/check_busy_close.sh" "$report" "$out"
      bash "$here/check_erase_bg.sh" "$report" "$out"
      bash "$here/check_stamp_swap.sh" "$report" "$out"
      bash "$here/check_languages.sh" "$report" "$out"
      bash "$here/check_image_text.sh" "$report" "$out"
      bash "$here/check_text_style.sh" "$report" "$out"
      bash "$here/check_text_big.sh" "$report" "$out"
      bash "$here/check_read_aloud.sh" "$report" "$out"
    )
  fi
  if [ "$mode" = stresstest ]; then
    while IFS= read -r mismatch; do
      [ -z "$mismatch" ] || problems+=("$mismatch")
    done < <(bash "$here/check_stress.sh" "$report" "$out" "$inputs/doc.pdf")
  fi
  # The timing run judges nothing itself: what it did is read here, its
  # figures only by the benchmark. The screenshot has the main window's
  # size (qml/Main.qml).
  if [ "$mode" = perftest ]; then
    while IFS= read -r mismatch; do
      [ -z "$mismatch" ] || problems+=("$mismatch")
    done < <(bash "$here/check_perf.sh" "$report" "$out" "$document" 1380x900)
  fi
  # The tour's pictures and documents as other programs read them.
  if [ "$mode" = showcase ]; then
    while IFS= read -r mismatch; do
      [ -z "$mismatch" ] || problems+=("$mismatch")
    done < <(bash "$here/check_showcase.sh" "$report" "$out")
  fi
  skips="$(grep -E '\(skip [^)]*: no test PFX\)|^\[SKIP\] .* not found' "$report" || true)"
  [ -z "$skips" ] || problems+=("skipped for a missing input: $skips")
fi

if [ ${#problems[@]} -eq 0 ]; then
  echo "run_scripted: $mode passed ($(grep -c '^\[PASS\]' "$report") checks)"
  exit 0
fi
echo "run_scripted: $mode failed:" >&2
printf '  %s\n' "${problems[@]}" >&2
if [ -s "$report" ]; then
  echo "---- last 30 lines of $report ----" >&2
  tail -n 30 "$report" >&2
fi
for log in "${XDG_DATA_HOME:-$HOME/.local/share}"/Kestrel/*crash.log; do
  [ -f "$log" ] || continue
  echo "---- $log ----" >&2
  cat "$log" >&2
done
exit 1
