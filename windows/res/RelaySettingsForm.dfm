object RelaySettingsForm: TRelaySettingsForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Настройка РЕЛЕ'
  ClientHeight = 257
  ClientWidth = 473
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  OnClick = FormClick
  PixelsPerInch = 96
  TextHeight = 13
  object RelaySettingsGrid: TAdvStringGrid
    Left = 8
    Top = 8
    Width = 457
    Height = 193
    ColCount = 4
    RowCount = 9
    FixedRows = 1
    FixedCols = 2
    DefaultRowHeight = 20
    ScrollBars = ssNone
    TabOrder = 0
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
    OnGetEditorType = RelaySettingsGridGetEditorType
    ColWidths = (
      64
      67
      192
      128)
  end
  object btnWriteRelaySettings: TAdvGlowButton
    Left = 8
    Top = 216
    Width = 105
    Height = 25
    Caption = 'Записать в БО'
    TabOrder = 1
    OnClick = btnWriteRelaySettingsClick
  end
  object btnReadRelaySettings: TAdvGlowButton
    Left = 124
    Top = 216
    Width = 105
    Height = 25
    Caption = 'Прочитать из БО'
    TabOrder = 2
    OnClick = btnReadRelaySettingsClick
  end
  object btnReadSignaturesRelaySettings: TAdvGlowButton
    Left = 240
    Top = 216
    Width = 105
    Height = 25
    Caption = 'Чтение сигнатур'
    TabOrder = 3
    OnClick = btnReadSignaturesRelaySettingsClick
  end
  object btnCancel: TAdvGlowButton
    Left = 360
    Top = 216
    Width = 105
    Height = 25
    Cancel = True
    Caption = 'Закрыть'
    TabOrder = 4
    OnClick = btnCancelClick
  end
end
