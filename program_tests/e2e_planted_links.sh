# Links planted by a neighbour in a folder where others may write (mode 1777): a working
# file that is a symbolic link, or a file with a second hard link, is not the
# program's.  The start stops with run-time error 5 after the banner, before the
# prompt, and the files the links lead to, outside the program's folder, keep every
# byte and their times; the terminal is given back.
# shellcheck source=program_tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

ProgramDir=$WorkDir/shared
Elsewhere=$WorkDir/home
mkdir "$ProgramDir" "$Elsewhere"
chmod 1777 "$ProgramDir"

# Plants one setting: "symlink NAME" or "hardlink NAME", NAME leading to a file of
# the user's in Elsewhere.
Plant() {
  local kind=$1 name=$2
  printf 'a thesis, %s\n' "$name" >"$Elsewhere/$name.own"
  if [ "$kind" = symlink ]; then
    ln -s "$Elsewhere/$name.own" "$ProgramDir/$name"
  else
    ln "$Elsewhere/$name.own" "$ProgramDir/$name"
  fi
}

for setting in "symlink hodnoty.html,symlink primar" "symlink hodnoty.html" \
  "symlink primar" "hardlink hodnoty.html,hardlink primar" "hardlink primar" \
  "hardlink hodnoty.html" "symlink primar,hardlink hodnoty.html"; do
  echo "== $setting"
  IFS=, read -ra plants <<<"$setting"
  for plant in "${plants[@]}"; do Plant $plant; done
  # A link to nothing is refused as well: it would otherwise make a file where it points.
  Before=$(ListDirectory "$Elsewhere")
  StartProgram
  ExpectRunTimeError 005
  ExpectRow 1 " Lomary  a  Zorbiky  verze 2.2"
  ! ScreenHas "stiskni" || Fail "$setting: the prompt was shown"
  diff <(echo "$Before") <(ListDirectory "$Elsewhere") >&2 ||
    Fail "$setting: a file outside the folder was changed"
  ExpectTerminalGivenBack
  ClearForNextRun
  mkdir "$ProgramDir" "$Elsewhere"
  chmod 1777 "$ProgramDir"
done

# A link that leads nowhere would make the file where it points.
ln -s "$Elsewhere/made-by-the-link" "$ProgramDir/hodnoty.html"
StartProgram
ExpectRunTimeError 005
[ ! -e "$Elsewhere/made-by-the-link" ] || Fail "a file was made through a dangling link"
ExpectTerminalGivenBack
